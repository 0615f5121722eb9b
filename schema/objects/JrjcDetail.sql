CREATE VIEW JrjcDetail AS
SELECT d.FSerialNum2, d.FSerialNum, d.FPeriod, d.FGroup, d.FNum, d.FIncode, COALESCE(g.FName, '') AS FName,
       COALESCE(g.FUnit, '') AS FUnit, g.FClass1, g.FClass2, d.FInprc, d.FQty, d.FIamt, d.FNote, d.FFlag,
       h.FStorageNo, h.FDate
FROM ICJrjcDetail d
LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode
LEFT JOIN ICJrjc h ON h.FPeriod = d.FPeriod AND h.FGroup = d.FGroup AND h.FNum = d.FNum;
