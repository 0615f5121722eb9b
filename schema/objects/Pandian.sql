CREATE VIEW Pandian AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FStorageNo, COALESCE(s.FName, '') AS FStorageName,
       a.FInIamt, a.FNote, a.FEmployee, a.F审核人, a.F制单人, a.FFlag
FROM ICPanDian a
LEFT JOIN MMStorage s ON s.FStorageNo = a.FStorageNo;
