CREATE TABLE MMGoodsProperty (
    FGoodsPropertyNo INTEGER NOT NULL PRIMARY KEY,
    FGoodsProperty VARCHAR(20)
);
