CREATE VIEW MMServices AS
SELECT * FROM Goods_Stock WHERE FGoodsPropertyNo = 2;
