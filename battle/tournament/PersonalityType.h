#pragma once
// Which tournament opponent a personality is (Personality::Type). Its own header so the level
// base can name it without the opponent's whole class.
enum class PersonalityType : int {
    FILLER = 0, PLAYER = 1, GRANDMA = 2, CHEERLEADER = 3, FOOTBALLER = 4, CLIMBER = 5, BIKER = 6, GOTH = 7,
    BRO = 8, SKATER = 9, NERD = 10, GAMER = 11, VELTRIX = 12, PRO = 13,
    FILLER1 = 14, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6, FILLER7, FILLER8, FILLER9, FILLER10, FILLER11,
    FILLER12, FILLER13, FILLER14, FILLER15, FILLER16, FILLER17, FILLER18 = 31,
};
