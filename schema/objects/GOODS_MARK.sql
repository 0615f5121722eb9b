CREATE VIEW GOODS_MARK AS
SELECT COALESCE(m.FFlag, '') AS FFlag, g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2,
       m.FMarkFlag, m.FMarkLevel, m.FMarkExp AS FGoodsMarkExp, m.FRebateFlag, m.FRebateLevel,
       m.FRebateExp AS FGoodsRebateExp, m.FRebateLowSet AS FGoodsRebateLow
FROM ICGoods_Stock g LEFT JOIN ICGOODS_MARK m ON m.FIncode = g.FIncode;
