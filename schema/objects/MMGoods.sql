CREATE VIEW MMGoods AS
SELECT g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FInprc, g.FSnprc, g.FSnprcCard, g.FSnprcLow,
       g.FUseDate, g.FCustNo, g.FAddress, g.FInprcTax, g.FTaxRate, g.FQty, g.FIamt, g.FAvgInprc, g.FQty0,
       g.FIamt0, g.FBarCode, g.FGoodsPropertyNo, g.FSalesScope, g.FBaseItemFlag, g.FHouseNo, g.FJSMoney,
       g.FFWSMoney, g.FGoodsNote, g.FMYZFlag, g.FEditSnprcFlag, g.FFlag, g.FBellMinutes, g.FConsumeAddRate,
       g.FMarkExp, g.FRebateFlag, g.FRebateLevel, g.FRebateExp, g.FRebateLowSet
FROM ICGoods_Stock g
WHERE g.FGoodsPropertyNo = 1;
