CREATE VIEW Tp AS
SELECT t.FFlag, t.FTP_No, t.FTP_Name, t.FTP_HSamt, t.FTP_State, t.FTP_Order
FROM MMTp t;
