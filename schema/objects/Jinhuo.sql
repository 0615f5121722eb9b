CREATE VIEW Jinhuo AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FStorageNo, COALESCE(s.FName, '') AS FStorageName,
       a.FCustNo, COALESCE(u.FName, '') AS FCustName, a.FIamt, a.FPayment, a.FNote, a.F业务员, a.F发货人, a.F收货人,
       a.F制单人, a.FFlag
FROM ICJinhuo a
LEFT JOIN MMCust u ON u.FNo = a.FCustNo
LEFT JOIN MMStorage s ON s.FStorageNo = a.FStorageNo;
