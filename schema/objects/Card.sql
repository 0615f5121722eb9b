CREATE VIEW Card AS
SELECT MMCard.FCardNo, MMCard.FClientNo, MMCard.FPassWord, MMCard.FMaxMoney, MMCard.FMoney,
       MMCard.FSumAddMoney, MMCard.FSumMark, MMCard.FCntRemain, MMCard.FBeginDate, MMCard.FEndDate,
       MMCard.FCardTypeNo, MMCard.FSnprc, MMCard.FInitMoney, MMCard.FAddFlag, MMCard.FSumMarkFlag,
       MMCard.FRebateFlag, MMCard.FDecFlag, MMCard.FCountFlag, MMCard.FConsumeAddFlag, MMCard.FCount,
       MMCard.FConsume, MMCard.FTotalCount, MMCard.FTotalConsume, MMCard.FNote AS FCardNote,
       MMCard.FFlag, MMCard.FCardState,
       MMClient.FName AS FClientName, MMClient.FSex, MMClient.FTel, MMClient.FMt, MMClient.FMember,
       MMClient.FBirthday, MMClient.FAddress,
       MMCardType.FCardType, MMCardType.FCardProperty,
       MMCard.FNote AS FNote
FROM MMCard
LEFT JOIN MMClient ON MMCard.FClientNo = MMClient.FNo
LEFT JOIN MMCardType ON MMCard.FCardTypeNo = MMCardType.FCardTypeNo;
