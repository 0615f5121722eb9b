CREATE TABLE MMGoodsProperty (
    FGoodsPropertyNo INTEGER NOT NULL PRIMARY KEY,
    FGoodsProperty VARCHAR(20),
    FFlag VARCHAR(1) DEFAULT '',
    FMarkExp VARCHAR(255) DEFAULT '',
    FRebateExp VARCHAR(255) DEFAULT '',
    FRebateLowSet NUMERIC(19,4) DEFAULT 0
);
