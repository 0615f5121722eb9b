CREATE VIEW Stock_Period AS
SELECT p.FPeriod, p.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FInprc, g.FBarCode, g.FGoodsNote, p.FQty,
       p.FIamt, p.FQty0, p.FIamt0, p.FFlag
FROM ICStock_Period p
LEFT JOIN ICGoods_Stock g ON g.FIncode = p.FIncode;
