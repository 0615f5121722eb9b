CREATE VIEW TpDetail AS
SELECT d.FFlag, d.FIncode, g.FName, g.FUnit, d.FTP_BellMinutes, COALESCE(g.FGoodsProperty, '') AS FGoodsProperty,
       d.FTP_Snprc, d.FTP_Qty, d.FTP_Samt, d.FTP_JSMoney, d.FTP_FWSMoney, d.FTP_No
FROM MMTpDetail d
LEFT JOIN Goods_Stock g ON g.FIncode = d.FIncode;
