CREATE VIEW Desk AS
SELECT d.台号, d.名称, d.性别, d.属性, d.备注, d.状态, d.开台时间, d.结束时间, d.并单标识, d.开台计时, d.押金, d.锁定,
       d.FPosNo, d.操作员, d.班次ID, d.提前退牌ID, d.属性2, d.标记, p.FSN
FROM MMDesk d
LEFT JOIN MMDeskProperty p ON p.FDeskProperty = d.属性;
