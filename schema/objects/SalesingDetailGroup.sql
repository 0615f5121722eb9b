CREATE VIEW SalesingDetailGroup AS
SELECT DISTINCT CASE WHEN 转单 <> '' THEN 转单 ELSE 台号 END AS 台号, 标记
FROM ICSalesingDetail;
