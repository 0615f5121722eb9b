CREATE VIEW Gathering AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FSerialNum0, a.FPeriod0, a.FGroup0, a.FNum0, a.FDate,
       a.FClientNo, COALESCE(c.FName, '') AS FClientName, a.FCardNo, a.FAmount, a.FNote, a.F制单人, a.FFlag,
       a.班次ID, a.FEmployee
FROM CAGathering a
LEFT JOIN MMClient c ON c.FNo = a.FClientNo;
