CREATE VIEW PaymentGroup AS
SELECT a.FCustNo, MAX(COALESCE(u.FName, '')) AS FCustName, SUM(a.FAmount) AS FAmount
FROM CAPayment a
LEFT JOIN MMCust u ON u.FNo = a.FCustNo
GROUP BY a.FCustNo;
