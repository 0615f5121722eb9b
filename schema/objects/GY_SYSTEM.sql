CREATE VIEW GY_SYSTEM AS
SELECT FNo, FName, 别名, 分机号码, 住址, 联系电话, 聘用日期, 出生日期, 身份证号, 工作, 折扣, 状态, 排序, 备注, 登录密码, 权限, FFlag
FROM MMEmployee
WHERE 工作 = '系统操作员';
