CREATE VIEW Diaobo AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FStorageNo, COALESCE(s.FName, '') AS FStorageName,
       a.FStorageNo2, COALESCE(s2.FName, '') AS FStorageName2, a.FInIamt, a.FNote, a.FEmployee, a.F发货人,
       a.F收货人, a.F制单人, a.FFlag
FROM ICDiaoBo a
LEFT JOIN MMStorage s ON s.FStorageNo = a.FStorageNo
LEFT JOIN MMStorage s2 ON s2.FStorageNo = a.FStorageNo2;
