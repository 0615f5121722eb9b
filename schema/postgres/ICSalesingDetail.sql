CREATE TABLE ICSalesingDetail (
    台号 CITEXT NOT NULL,
    FIncode CITEXT,
    FSnprcOriginal NUMERIC(19,4) DEFAULT 0,
    FSnprc NUMERIC(19,4) DEFAULT 0,
    FQty NUMERIC(19,4) DEFAULT 0,
    FIamt NUMERIC(19,4) DEFAULT 0,
    FRebateRate NUMERIC(19,4) DEFAULT -1,
    开始时间 TIMESTAMPTEXT,
    结束时间 VARCHAR(19) DEFAULT '',
    操作员 VARCHAR(20),
    FPosNo CITEXT,
    FStorageNo CITEXT,
    FJSNo CITEXT,
    FJSName VARCHAR(20),
    FFWSNo CITEXT,
    FFWSName VARCHAR(20),
    状态 VARCHAR(10) DEFAULT '',
    FNote VARCHAR(100),
    类型 VARCHAR(10) DEFAULT '加单',
    FGUID VARCHAR(38) NOT NULL PRIMARY KEY,
    FBJ VARCHAR(10) DEFAULT '',
    转单 CITEXT NOT NULL DEFAULT '',
    标记 INTEGER DEFAULT -1,
    FTP_No VARCHAR(40) DEFAULT '',
    提前退牌ID INTEGER DEFAULT 0,
    FFlag VARCHAR(10) DEFAULT ''
);
CREATE INDEX ICSalesingDetail_台号 ON ICSalesingDetail (台号, 转单);
CREATE INDEX ICSalesingDetail_转单 ON ICSalesingDetail (转单);
CREATE INDEX ICSalesingDetail_标记 ON ICSalesingDetail (标记);
