CREATE VIEW InGather AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FClientNo, COALESCE(c.FName, '') AS FClientName,
       a.FType, a.FAmount, a.FGathering, a.FDeptNo, COALESCE(d.FName, '') AS FDeptName, a.FNote, a.F制单人,
       a.F经办人, a.FFlag
FROM GLIngather a
LEFT JOIN MMClient c ON c.FNo = a.FClientNo
LEFT JOIN MMDept d ON d.FNo = a.FDeptNo;
