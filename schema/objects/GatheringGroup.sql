CREATE VIEW GatheringGroup AS
SELECT a.FClientNo, MAX(COALESCE(c.FName, '')) AS FClientName, SUM(a.FAmount) AS FAmount
FROM CAGathering a
LEFT JOIN MMClient c ON c.FNo = a.FClientNo
GROUP BY a.FClientNo;
