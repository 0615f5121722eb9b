CREATE TABLE OUTINI (
    ID INTEGER NOT NULL,
    Node VARCHAR(10) NOT NULL,
    Order_No VARCHAR(10),
    FSerialNum INTEGER,
    HZField_Name VARCHAR(255),
    Symbol VARCHAR(20),
    Example TEXT,
    Logic VARCHAR(10),
    Sum VARCHAR(10),
    FWidth INTEGER,
    FGroupRule VARCHAR(100)
);
CREATE INDEX OUTINI_ID_Node ON OUTINI (ID, Node);
