CREATE TABLE MMEmployee (
    FNo KEYTEXT(10) NOT NULL PRIMARY KEY,
    FName VARCHAR(20),
    别名 KEYTEXT(20),
    分机号码 VARCHAR(20),
    住址 VARCHAR(50),
    联系电话 VARCHAR(30),
    聘用日期 DATETEXT,
    出生日期 DATETEXT,
    身份证号 VARCHAR(20),
    工作 VARCHAR(10),
    折扣 NUMERIC(19,4),
    状态 VARCHAR(10),
    排序 INTEGER,
    备注 VARCHAR(50),
    登录密码 VARCHAR(255),
    权限 TEXT,
    FFlag VARCHAR(1) DEFAULT 'N'
);
CREATE UNIQUE INDEX MMEmployee_FName ON MMEmployee (FName);
