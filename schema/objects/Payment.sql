CREATE VIEW Payment AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FSerialNum0, a.FPeriod0, a.FGroup0, a.FNum0, a.FDate,
       a.FCustNo, COALESCE(u.FName, '') AS FCustName, a.FAmount, a.FNote, a.F制单人, a.FFlag, a.班次ID
FROM CAPayment a
LEFT JOIN MMCust u ON u.FNo = a.FCustNo;
