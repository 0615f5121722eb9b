CREATE TABLE IC人数 (
    FPeriod INTEGER,
    操作时间 TIMESTAMPTEXT,
    台号 KEYTEXT(20),
    属性 VARCHAR(20),
    操作 VARCHAR(10),
    人数 INTEGER DEFAULT 1,
    班次ID VARCHAR(15),
    FEmpNo VARCHAR(10),
    FEmpName VARCHAR(20)
);
CREATE INDEX IC人数_班次ID ON IC人数 (班次ID);
CREATE INDEX IC人数_FPeriod ON IC人数 (FPeriod);
