CREATE VIEW Tiaojia AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FIamt, a.FNote, a.F审核人, a.F制单人, a.FFlag
FROM ICTiaojia a;
