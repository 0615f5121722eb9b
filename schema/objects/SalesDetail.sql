CREATE VIEW SalesDetail AS
SELECT d.FSerialNum2, d.FSerialNum, d.FPeriod, d.FGroup, d.FNum, d.FIncode, COALESCE(g.FName, '') AS FName,
       COALESCE(g.FUnit, '') AS FUnit, d.FQty, d.FSnprc, d.FIamt, d.FRebateRate, d.FInprc, d.FNote, d.FFlag,
       d.FSnprcOriginal, d.FMark, d.台号, d.FPosNo, d.FStorageNo, d.操作员, d.开始时间, d.结束时间, d.FJSName,
       d.FJSMoney, d.FTP_No, d.转单, d.FFWSName, d.FFWSMoney, d.FBJ, d.类型, d.FJSNo, d.FFWSNo,
       COALESCE(h.班次ID, '') AS 班次ID, COALESCE(h.FClientNo, '') AS FClientNo, COALESCE(h.FCardNo, '') AS FCardNo, h.FDate
FROM ICSalesDetail d
LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode
LEFT JOIN ICSales h ON h.FGroup = d.FGroup AND h.FNum = d.FNum;
