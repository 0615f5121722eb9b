CREATE VIEW CardCnt AS
SELECT c.FCardNo, c.FIncode, g.FName, g.FUnit, c.FQty, c.FSnprc, c.FFlag
FROM ICCardCnt c
LEFT JOIN ICGoods_Stock g ON g.FIncode = c.FIncode;
