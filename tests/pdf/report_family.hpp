#pragma once
// A small family of our own for the report tests: Lotte with her parents,
// four grandparents and one great-grandfather, their marriages, a note, and
// a second family by Hendrik, with a child whose CHIL line leads nowhere.

#include <string_view>

namespace virelda::pdf::testing {

constexpr std::string_view kReportFamily =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Lotte /Verbeek/\n1 SEX F\n1 BIRT\n2 DATE 12 MAR 1985\n2 PLAC Leiden\n1 FAMC @F1@\n"
    "1 RESI\n2 TYPE Adult\n2 DATE 2010\n2 PLAC Amsterdam\n"
    "0 @I2@ INDI\n1 NAME Hendrik /Verbeek/\n1 SEX M\n1 BIRT\n2 DATE 1955\n2 PLAC Utrecht\n1 FAMC @F2@\n"
    "1 FAMS @F1@\n1 FAMS @F5@\n1 NOTE Timmerman in Utrecht\n"
    "0 @I3@ INDI\n1 NAME Johanna /de Wit/\n1 SEX F\n1 BIRT\n2 DATE 1957\n2 PLAC Delft\n1 FAMC @F3@\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Willem /Verbeek/\n1 SEX M\n1 BIRT\n2 DATE 1925\n1 DEAT\n2 DATE 3 JUN 1999\n2 PLAC Utrecht\n"
    "1 FAMC @F4@\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Grietje /Bakker/\n1 SEX F\n1 BIRT\n2 DATE 1927\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Cornelis /de Wit/\n1 SEX M\n1 BIRT\n2 DATE 1930\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME Maria /Jansen/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Jacobus /Verbeek/\n1 SEX M\n1 BIRT\n2 DATE 1898\n1 FAMS @F4@\n"
    "0 @I9@ INDI\n1 NAME Sanne /Verbeek/\n1 SEX F\n1 FAMC @F5@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 MARR\n2 DATE 1980\n2 PLAC Leiden\n1 CHIL @I1@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 MARR\n2 DATE 1950\n2 PLAC Utrecht\n1 CHIL @I2@\n"
    "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 MARR\n2 PLAC Delft\n1 CHIL @I3@\n"
    "0 @F4@ FAM\n1 HUSB @I8@\n1 CHIL @I4@\n"
    "0 @F5@ FAM\n1 HUSB @I2@\n1 CHIL @I99@\n1 CHIL @I9@\n"
    "0 TRLR\n";

}  // namespace virelda::pdf::testing
