CREATE TABLE ICStorage_Period (
    FPeriod INTEGER NOT NULL,
    FIncode KEYTEXT(20) NOT NULL,
    FStorageNo KEYTEXT(10) NOT NULL,
    FQty NUMERIC(19,4) DEFAULT 0,
    FIamt NUMERIC(19,4) DEFAULT 0,
    FQty0 NUMERIC(19,4) DEFAULT 0,
    FIamt0 NUMERIC(19,4) DEFAULT 0,
    FFlag VARCHAR(1) DEFAULT '',
    PRIMARY KEY (FPeriod, FIncode, FStorageNo)
);
CREATE INDEX ICStorage_Period_FIncode ON ICStorage_Period (FIncode);
