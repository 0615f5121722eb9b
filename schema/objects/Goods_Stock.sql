CREATE VIEW Goods_Stock AS
SELECT g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FInprc, g.FSnprc, g.FSnprcCard, g.FSnprcLow,
       g.FUseDate, g.FCustNo, g.FAddress, g.FInprcTax, g.FTaxRate, g.FQty, g.FIamt, g.FAvgInprc, g.FQty0,
       g.FIamt0, g.FBarCode, g.FGoodsPropertyNo, g.FSalesScope, g.FBaseItemFlag, g.FHouseNo, g.FJSMoney,
       g.FFWSMoney, g.FGoodsNote, g.FMYZFlag, g.FEditSnprcFlag, g.FFlag, g.FBellMinutes, g.FConsumeAddRate,
       g.FMarkExp, g.FRebateFlag, g.FRebateLevel, g.FRebateExp, g.FRebateLowSet,
       COALESCE(p.FGoodsProperty, '') AS FGoodsProperty,
       CASE WHEN g.FGoodsPropertyNo = 1 THEN TRUE ELSE FALSE END AS FStockFlag,
       CASE WHEN g.FGoodsPropertyNo = 3 THEN TRUE ELSE FALSE END AS FTimeFlag
FROM ICGoods_Stock g
LEFT JOIN MMGoodsProperty p ON p.FGoodsPropertyNo = g.FGoodsPropertyNo;
