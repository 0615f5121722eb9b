CREATE VIEW POS AS
SELECT p.FPosNo, p.FName, p.FStorageNo, s.FName AS FStorageName, p.班次ID,
       b.FEmpNo, b.FEmpName, b.FBeginDate, b.备用金, p.FFlag
FROM MMPos p
LEFT JOIN MMStorage s ON s.FStorageNo = p.FStorageNo
LEFT JOIN IC班次 b ON b.班次ID = p.班次ID;
