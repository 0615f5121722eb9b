CREATE VIEW SalesingDetail AS
SELECT s.台号, s.FIncode, s.FSnprcOriginal, s.FSnprc, s.FQty, s.FIamt, s.FRebateRate, s.开始时间, s.结束时间, s.操作员,
       s.FPosNo, s.FStorageNo, s.FJSNo, s.FJSName, s.FFWSNo, s.FFWSName, s.状态, s.FNote, s.类型, s.FGUID, s.FBJ, s.转单,
       s.标记, s.FTP_No, s.提前退牌ID, s.FFlag,
       g.FName, g.FUnit, st.FName AS FStorageName, g.FHouseNo, g.FTimeFlag, g.FBellMinutes, g.FAvgInprc, g.FSnprcCard,
       g.FSnprcLow, g.FStockFlag, g.FMarkExp, g.FRebateExp, g.FRebateLowSet, g.FRebateFlag, g.FMYZFlag, g.FGoodsProperty,
       g.FGoodsPropertyNo, d.并单标识
FROM ICSalesingDetail s
LEFT JOIN Goods_Stock g ON g.FIncode = s.FIncode
LEFT JOIN MMStorage st ON st.FStorageNo = s.FStorageNo
LEFT JOIN MMDesk d ON d.台号 = CASE WHEN s.转单 <> '' THEN s.转单 ELSE s.台号 END;
