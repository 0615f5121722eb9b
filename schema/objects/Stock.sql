CREATE VIEW Stock AS
SELECT g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FInprc, g.FQty, g.FIamt, g.FAvgInprc, g.FQty0,
       g.FIamt0, g.FBarCode, g.FGoodsNote, g.FFlag
FROM ICGoods_Stock g
WHERE g.FGoodsPropertyNo = 1;
