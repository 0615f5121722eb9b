CREATE VIEW TpDetail_TY AS
SELECT d.FTP_No, t.FTP_Order, d.FIncode, d.FTP_Qty, d.FTP_Snprc, d.FTP_JSMoney, d.FTP_FWSMoney, g.FBaseItemFlag
FROM MMTpDetail d
JOIN MMTp t ON t.FTP_No = d.FTP_No
LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode
WHERE t.FTP_State = '启用';
