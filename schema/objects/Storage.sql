CREATE VIEW Storage AS
SELECT g.FFlag, g.FIncode, g.FName, g.FUnit, s.FQty, s.FIamt, g.FAvgInprc, s.FQty0, s.FIamt0, g.FBarCode,
       g.FGoodsNote, s.FStorageNo, m.FName AS FStorageName, g.FClass1, g.FClass2, g.FInprc, g.FSnprc,
       g.FGoodsPropertyNo
FROM ICStorage s
JOIN ICGoods_Stock g ON g.FIncode = s.FIncode
LEFT JOIN MMStorage m ON m.FStorageNo = s.FStorageNo;
