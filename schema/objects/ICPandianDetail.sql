CREATE TABLE ICPandianDetail (
    FSerialNum2 AUTOID,
    FSerialNum INTEGER NOT NULL,
    FPeriod INTEGER NOT NULL,
    FGroup VARCHAR(10) NOT NULL,
    FNum VARCHAR(20) NOT NULL,
    FIncode KEYTEXT(20) NOT NULL,
    FInprc NUMERIC(19,4) DEFAULT 0,
    FQty NUMERIC(19,4) DEFAULT 0,
    FInIamt NUMERIC(19,4) DEFAULT 0,
    FNote VARCHAR(50) DEFAULT '',
    FFlag VARCHAR(10) DEFAULT ''
);
CREATE INDEX ICPandianDetail_Bill ON ICPandianDetail (FPeriod, FGroup, FNum);
CREATE INDEX ICPandianDetail_FIncode ON ICPandianDetail (FIncode);
