CREATE VIEW Ling AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FStorageNo, COALESCE(s.FName, '') AS FStorageName,
       a.FDeptNo, COALESCE(d.FName, '') AS FDeptName, a.FInIamt, a.FNote, a.FEmployee, a.F发货人, a.F审核人,
       a.F制单人, a.FFlag
FROM ICLing a
LEFT JOIN MMDept d ON d.FNo = a.FDeptNo
LEFT JOIN MMStorage s ON s.FStorageNo = a.FStorageNo;
