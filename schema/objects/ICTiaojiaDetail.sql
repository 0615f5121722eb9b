CREATE TABLE ICTiaojiaDetail (
    FSerialNum2 AUTOID,
    FSerialNum INTEGER NOT NULL,
    FPeriod INTEGER NOT NULL,
    FGroup VARCHAR(10) NOT NULL,
    FNum VARCHAR(20) NOT NULL,
    FIncode KEYTEXT(20) NOT NULL,
    FQty NUMERIC(19,4) DEFAULT 0,
    FAvgInprc0 NUMERIC(19,4) DEFAULT 0,
    FAvgInprc NUMERIC(19,4) DEFAULT 0,
    FIamt NUMERIC(19,4) DEFAULT 0,
    FNote VARCHAR(50) DEFAULT '',
    FFlag VARCHAR(10) DEFAULT ''
);
CREATE INDEX ICTiaojiaDetail_Bill ON ICTiaojiaDetail (FPeriod, FGroup, FNum);
CREATE INDEX ICTiaojiaDetail_FIncode ON ICTiaojiaDetail (FIncode);
