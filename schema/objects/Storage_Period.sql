CREATE VIEW Storage_Period AS
SELECT p.FPeriod, p.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FInprc, g.FBarCode, g.FGoodsNote,
       p.FStorageNo, m.FName AS FStorageName, p.FQty, p.FIamt, p.FQty0, p.FIamt0, p.FFlag
FROM ICStorage_Period p
LEFT JOIN ICGoods_Stock g ON g.FIncode = p.FIncode
LEFT JOIN MMStorage m ON m.FStorageNo = p.FStorageNo;
