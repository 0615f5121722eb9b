CREATE VIEW MMGoods AS
SELECT * FROM Goods_Stock WHERE FGoodsPropertyNo = 1;
