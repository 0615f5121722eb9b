CREATE VIEW Payout AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FClientNo, COALESCE(u.FName, '') AS FCustName,
       a.FType, a.FAmount, a.FGathering, a.FDeptNo, COALESCE(d.FName, '') AS FDeptName, a.FNote, a.F制单人,
       a.F经办人, a.FFlag
FROM GLPayout a
LEFT JOIN MMCust u ON u.FNo = a.FClientNo
LEFT JOIN MMDept d ON d.FNo = a.FDeptNo;
