CREATE VIEW Jrjc AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FStorageNo, COALESCE(s.FName, '') AS FStorageName, a.FIamt,
       a.FNote, a.F制单人, a.FFlag
FROM ICJrjc a
LEFT JOIN MMStorage s ON s.FStorageNo = a.FStorageNo;
