// The sales-tax rates of each country and Canadian province, in the order in which they
// become rates 1, 2, 3, ... of a new business. Countries without a general sales tax
// start with one zero rate.
#include "app/data/LTaxDefaults.h"

#include <iterator>

namespace {

// clang-format off
constexpr LTaxRate kAD[] = {{"VAT(4.5%)", 4.5}, {"VAT(9.5%)", 9.5}, {"VAT(2.5%)", 2.5}, {"VAT(1%)", 1}};
// The percentage in a name is only a label. The number after it is what LTaxOptionsSetRates passes
// to SetTaxRate, so a changed rate has to be edited in both places.
constexpr LTaxRate kAF[] = {{"Sales Tax(10%)", 10}};
constexpr LTaxRate kAG[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kAI[] = {{"GST(13%)", 13}};
// GetTaxNumberFromName compares names byte by byte and returns the first match, so names within
// one table must differ. Here only the percentage tells the two apart.
constexpr LTaxRate kAL[] = {{"消費税(20%)", 20}, {"消費税(10%)", 10}};
constexpr LTaxRate kAM[] = {{"VAT(20%)", 20}};
constexpr LTaxRate kAO[] = {{"IVA(14%)", 14}, {"IVA(7%)", 7}};
// The decimal comma in "IVA(10,5%)" belongs to the displayed name alone. The rate is a C++ literal
// and takes a point, since 10,5 would be read as two initializers.
constexpr LTaxRate kAR[] = {{"IVA(21%)", 21}, {"IVA(10,5%)", 10.5}, {"IVA(27%)", 27}};
// A zero rate still takes a row: an array cannot be empty in C++, and one row makes "TaxSystem" 1,
// so the business has a tax to select.
constexpr LTaxRate kAS[] = {{"Sales Tax", 0}};
constexpr LTaxRate kAT[] = {{"MwSt(20%)", 20}, {"MwSt(10%)", 10}, {"MwSt(13%)", 13}};
// The row says nothing about prices that include tax. LOptionsSetTaxDefaults decides that from the
// country, not from this table.
constexpr LTaxRate kAU[] = {{"GST", 10}};
constexpr LTaxRate kAW[] = {{"Sales Tax(7%)", 7}};
constexpr LTaxRate kAZ[] = {{"VAT(18%)", 18}};
constexpr LTaxRate kBA[] = {{"VAT(17%)", 17}};
constexpr LTaxRate kBB[] = {{"VAT(17.5%)", 17.5}, {"VAT(7.5%)", 7.5}};
constexpr LTaxRate kBD[] = {{"VAT(15%)", 15}, {"VAT(7.5%)", 7.5}, {"VAT(5%)", 5}};
constexpr LTaxRate kBE[] = {{"BTW(21%)", 21}, {"BTW(12%)", 12}, {"BTW(6%)", 6}};
constexpr LTaxRate kBF[] = {{"TVA(18%)", 18}};
constexpr LTaxRate kBG[] = {{"VAT(20%)", 20}, {"VAT(9%)", 9}};
constexpr LTaxRate kBH[] = {{"VAT(10%)", 10}};
constexpr LTaxRate kBI[] = {{"TVA(18%)", 18}, {"TVA(10%)", 10}};
constexpr LTaxRate kBJ[] = {{"TVA(18%)", 18}};
constexpr LTaxRate kBO[] = {{"IVA(13%)", 13}};
constexpr LTaxRate kBR[] = {{"ICMS(18%)", 18}, {"ICMS(12%)", 12}, {"ICMS(7%)", 7}};
constexpr LTaxRate kBS[] = {{"VAT(10%)", 10}};
constexpr LTaxRate kBW[] = {{"VAT(14%)", 14}};
constexpr LTaxRate kBY[] = {{"VAT(20%)", 20}, {"VAT(10%)", 10}};
constexpr LTaxRate kBZ[] = {{"GST(12.5%)", 12.5}};
// Only the federal rate stands here. The rates by province come from kLCanadaProvinceTaxTables,
// which LTaxOptionsSetCanadaRates writes over tax 1 and the following numbers.
constexpr LTaxRate kCA[] = {{"GST", 5}};
constexpr LTaxRate kCD[] = {{"TVA(16%)", 16}};
constexpr LTaxRate kCF[] = {{"TVA(19%)", 19}, {"TVA(5%)", 5}};
constexpr LTaxRate kCG[] = {{"TVA(18%)", 18}};
// 7.7 and 3.8 have no exact binary value, so the row holds the nearest double. The record gets the
// text that LQVFormatTaxRate makes of it.
constexpr LTaxRate kCH[] = {{"VAT(7.7%)", 7.7}, {"VAT(3,8%)", 3.8}, {"VAT(2,5%)", 2.5}};
constexpr LTaxRate kCK[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kCL[] = {{"IVA(19%)", 19}};
constexpr LTaxRate kCM[] = {{"TVA(19,25%)", 19.25}};
constexpr LTaxRate kCN[] = {{"VAT(13%)", 13}, {"VAT(9%)", 9}, {"VAT(6%)", 6}};
constexpr LTaxRate kCO[] = {{"IVA(19%)", 19}, {"IVA(5%)", 5}};
// Row order fixes the numbers stored elsewhere: these become taxes 1 to 4, and an item with the 4%
// rate, tax 2, stores "TaxRate" 3 because 1 is the no-tax entry.
constexpr LTaxRate kCR[] = {{"IVA(13%)", 13}, {"IVA(4%)", 4}, {"IVA(2%)", 2}, {"IVA(1%)", 1}};
constexpr LTaxRate kCU[] = {{"Sales Tax(10%)", 10}};
constexpr LTaxRate kCV[] = {{"IVA(15%)", 15}};
// The rows do not run by size, and sorting them would change their meaning: 9% is tax 2 here and
// would become tax 1, and with it the default, if the highest came first.
constexpr LTaxRate kCW[] = {{"Sales Tax(6%)", 6}, {"Sales Tax(9%)", 9}, {"Sales Tax(7%)", 7}};
constexpr LTaxRate kCY[] = {{"VAT(19%)", 19}, {"VAT(9%)", 9}, {"VAT(5%)", 5}};
constexpr LTaxRate kCZ[] = {{"VAT(21%)", 21}, {"VAT(15%)", 15}, {"VAT(10%)", 10}};
constexpr LTaxRate kDE[] = {{"MwSt(19%)", 19}, {"MwSt(7%)", 7}};
constexpr LTaxRate kDK[] = {{"Moms(25%)", 25}};
constexpr LTaxRate kDM[] = {{"VAT(15%)", 15}, {"VAT(10%)", 10}};
constexpr LTaxRate kDO[] = {{"ITBIS(18%)", 18}, {"ITBIS(16%)", 16}};
constexpr LTaxRate kDZ[] = {{"TVA(19%)", 19}, {"TVA(9%)", 9}};
constexpr LTaxRate kEC[] = {{"IVA(12%)", 12}};
constexpr LTaxRate kEE[] = {{"VAT(20%)", 20}, {"VAT(9%)", 9}};
constexpr LTaxRate kEG[] = {{"VAT(14%)", 14}};
constexpr LTaxRate kES[] = {{"IVA(21%)", 21}, {"IVA(10%)", 10}, {"IVA(4%)", 4}};
constexpr LTaxRate kFI[] = {{"VAT(24%)", 24}, {"VAT(14%)", 14}, {"VAT(10%)", 10}};
constexpr LTaxRate kFJ[] = {{"VAT(9%)", 9}};
constexpr LTaxRate kFR[] = {{"TVA(20%)", 20}, {"TVA(10%)", 10}, {"TVA(5,5%)", 5.5}, {"TVA(2,1%)", 2.1}};
constexpr LTaxRate kGA[] = {{"TVA(18%)", 18}, {"TVA(10%)", 10}};
// The zero row is a real tax with number 3, stored in an item as 4, and not the no-tax entry 1.
// LTaxOptionsSetRates writes no "ZeroRate" mark for it, so IsZeroVat does not follow from the rate
// 0.
constexpr LTaxRate kGB[] = {{"VAT(20%)", 20}, {"VAT(5%)", 5}, {"EC売上", 0}};
constexpr LTaxRate kGE[] = {{"VAT(18%)", 18}};
constexpr LTaxRate kGH[] = {{"VAT(12.5%)", 12.5}, {"VAT(3%)", 3}};
constexpr LTaxRate kGQ[] = {{"IVA(15%)", 15}};
constexpr LTaxRate kGR[] = {{"VAT(24%)", 24}, {"VAT(13%)", 13}, {"VAT(6%)", 6}};
constexpr LTaxRate kGT[] = {{"IVA(12%)", 12}};
constexpr LTaxRate kGY[] = {{"VAT(14%)", 14}};
constexpr LTaxRate kHR[] = {{"VAT(25%)", 25}, {"VAT(13%)", 13}, {"VAT(5%)", 5}};
constexpr LTaxRate kHT[] = {{"Sales Tax(10%)", 10}};
constexpr LTaxRate kHU[] = {{"VAT(27%)", 27}, {"VAT(18%)", 18}, {"VAT(5%)", 5}};
constexpr LTaxRate kID[] = {{"VAT(11%)", 11}};
// The longest country table, with five rows. Its last three run 9, 11, 10, so a reader must not
// take the last row for the lowest rate.
constexpr LTaxRate kIE[] = {{"VAT(23%)", 23}, {"VAT(13.5%)", 13.5}, {"VAT(9%)", 9}, {"VAT(11%)", 11}, {"VAT(10%)", 10}};
constexpr LTaxRate kIL[] = {{"VAT(17%)", 17}};
constexpr LTaxRate kIM[] = {{"VAT(20%)", 20}, {"VAT(5%)", 5}};
constexpr LTaxRate kIN[] = {{"VAT(28%)", 28}, {"VAT(18%)", 18}, {"VAT(12%)", 12}, {"VAT(5%)", 5}};
constexpr LTaxRate kIR[] = {{"VAT(9%)", 9}};
constexpr LTaxRate kIS[] = {{"VAT(24%)", 24}, {"VAT(11%)", 11}};
constexpr LTaxRate kIT[] = {{"IVA(22%)", 22}, {"IVA(10%)", 10}, {"IVA(5%)", 5}, {"IVA(4%)", 4}};
constexpr LTaxRate kJE[] = {{"GST(5%)", 5}};
constexpr LTaxRate kJM[] = {{"GCT(15%)", 15}};
constexpr LTaxRate kJO[] = {{"GST(16%)", 16}, {"GST(4%)", 4}};
// The same text as kFirstRateName in LTaxOptions.cpp, the name GetTaxName gives tax 1 when none is
// stored. A change here alone would make the stored name and the fallback differ.
constexpr LTaxRate kJP[] = {{"消費税", 10}};
constexpr LTaxRate kKE[] = {{"VAT(16%)", 16}, {"VAT(8%)", 8}};
constexpr LTaxRate kKG[] = {{"VAT(12%)", 12}};
constexpr LTaxRate kKH[] = {{"VAT(10%)", 10}};
// The name carries no percentage, so it equals the one in kJP although the rate is 0. Names need
// to be distinct only within one table.
constexpr LTaxRate kKP[] = {{"消費税", 0}};
constexpr LTaxRate kKR[] = {{"VAT(10%)", 10}};
constexpr LTaxRate kKZ[] = {{"VAT(12%)", 12}};
constexpr LTaxRate kLB[] = {{"VAT(11%)", 11}};
// Same rows as kCH, but in an array of its own, because LTAX_COUNTRY derives the array's name from
// the code. A change to one does not reach the other.
constexpr LTaxRate kLI[] = {{"VAT(7.7%)", 7.7}, {"VAT(3,8%)", 3.8}, {"VAT(2,5%)", 2.5}};
constexpr LTaxRate kLK[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kLT[] = {{"VAT(21%)", 21}, {"VAT(9%)", 9}, {"VAT(5%)", 5}};
constexpr LTaxRate kLU[] = {{"TVA(17%)", 17}, {"TVA(14%)", 14}, {"TVA(8%)", 8}, {"TVA(3%)", 3}};
constexpr LTaxRate kLV[] = {{"VAT(21%)", 21}, {"VAT(12%)", 12}, {"VAT(5%)", 5}};
constexpr LTaxRate kMA[] = {{"TVA(20%)", 20}, {"TVA(14%)", 14}, {"TVA(10%)", 10}, {"TVA(7%)", 7}};
constexpr LTaxRate kMC[] = {{"TVA(20%)", 20}, {"TVA(10%)", 10}, {"TVA(5,5%)", 5.5}, {"TVA(2,1%)", 2.1}};
constexpr LTaxRate kMD[] = {{"VAT(20%)", 20}, {"VAT(8%)", 8}};
constexpr LTaxRate kME[] = {{"VAT(21%)", 21}, {"VAT(7%)", 7}};
constexpr LTaxRate kMH[] = {{"Sales Tax(3%)", 3}};
constexpr LTaxRate kMK[] = {{"VAT(18%)", 18}, {"VAT(5%)", 5}};
constexpr LTaxRate kMN[] = {{"VAT(10%)", 10}};
constexpr LTaxRate kMT[] = {{"VAT(18%)", 18}, {"VAT(7%)", 7}, {"VAT(5%)", 5}};
constexpr LTaxRate kMU[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kMV[] = {{"GST(6%)", 6}, {"GST(12%)", 12}};
constexpr LTaxRate kMX[] = {{"IVA(16%)", 16}, {"IVA(8%)", 8}};
// Three separate taxes, none with a combined name. LTaxOptionsUpdateCombinedRates therefore has
// nothing to add up here, and an item takes one of them.
constexpr LTaxRate kMY[] = {{"Sales Tax(10%)", 10}, {"Sales Tax(5%)", 5}, {"Service Tax(6%)", 6}};
constexpr LTaxRate kNA[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kNE[] = {{"TVA(19%)", 19}};
constexpr LTaxRate kNG[] = {{"VAT(7.5%)", 7.5}};
constexpr LTaxRate kNL[] = {{"BTW(21%)", 21}, {"BTW(9%)", 9}};
constexpr LTaxRate kNO[] = {{"VAT(25%)", 25}};
constexpr LTaxRate kNP[] = {{"VAT(13%)", 13}};
constexpr LTaxRate kNU[] = {{"VAT(12.5%)", 12.5}};
constexpr LTaxRate kNZ[] = {{"GST(15%)", 15}};
// The row has the same form as the others. That "OM" must match as the whole text, like "YE", is a
// rule of LTaxDefaultsFind and cannot be seen in the data.
constexpr LTaxRate kOM[] = {{"VAT(5%)", 5}};
// The rates rise from row to row, so the default, taken from the first row, is the lowest one, 7%.
constexpr LTaxRate kPA[] = {{"IVA(7%)", 7}, {"IVA(10%)", 10}, {"IVA(15%)", 15}};
constexpr LTaxRate kPE[] = {{"IGV(18%)", 18}};
constexpr LTaxRate kPH[] = {{"VAT(12%)", 12}};
constexpr LTaxRate kPK[] = {{"GST(17%)", 17}};
constexpr LTaxRate kPL[] = {{"VAT(23%)", 23}, {"VAT(8%)", 8}, {"VAT(5%)", 5}};
constexpr LTaxRate kPR[] = {{"Sales Tax(11.5%)", 11.5}};
constexpr LTaxRate kPS[] = {{"VAT(16%)", 16}};
constexpr LTaxRate kPT[] = {{"IVA(23%)", 23}, {"IVA(13%)", 13}, {"IVA(6%)", 6}};
constexpr LTaxRate kPY[] = {{"IVA(10%)", 10}, {"IVA(5%)", 5}};
constexpr LTaxRate kRO[] = {{"TVA(19%)", 19}, {"TVA(9%)", 9}, {"TVA(5%)", 5}};
constexpr LTaxRate kRS[] = {{"VAT(20%)", 20}, {"VAT(10%)", 10}};
constexpr LTaxRate kRU[] = {{"VAT(20%)", 20}, {"VAT(10%)", 10}};
constexpr LTaxRate kRW[] = {{"VAT(18%)", 18}};
constexpr LTaxRate kSA[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kSC[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kSE[] = {{"Moms(25%)", 25}, {"Moms(12%)", 12}, {"Moms(6%)", 6}};
constexpr LTaxRate kSG[] = {{"GST(7%)", 7}};
constexpr LTaxRate kSI[] = {{"VAT(22%)", 22}, {"VAT(9.5%)", 9.5}, {"VAT(5%)", 5}};
constexpr LTaxRate kSK[] = {{"VAT(20%)", 20}, {"VAT(10%)", 10}};
constexpr LTaxRate kSN[] = {{"TVA(18%)", 18}, {"TVA(10%)", 10}};
constexpr LTaxRate kSV[] = {{"IVA(13%)", 13}};
constexpr LTaxRate kSZ[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kTH[] = {{"VAT(7%)", 7}};
constexpr LTaxRate kTJ[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kTN[] = {{"TVA(19%)", 19}, {"TVA(13%)", 13}, {"TVA(7%)", 7}};
constexpr LTaxRate kTR[] = {{"VAT(18%)", 18}, {"VAT(8%)", 8}, {"VAT(1%)", 1}};
constexpr LTaxRate kTT[] = {{"VAT(12.5%)", 12.5}};
constexpr LTaxRate kTW[] = {{"VAT(5%)", 5}};
constexpr LTaxRate kTZ[] = {{"VAT(18%)", 18}};
constexpr LTaxRate kUA[] = {{"VAT(20%)", 20}, {"VAT(14%)", 14}, {"VAT(7%)", 7}};
constexpr LTaxRate kUG[] = {{"VAT(18%)", 18}};
constexpr LTaxRate kUM[] = {{"Sales Tax", 0}};
constexpr LTaxRate kUY[] = {{"IVA(22%)", 22}, {"IVA(10%)", 10}};
constexpr LTaxRate kUZ[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kVE[] = {{"IVA(16%)", 16}, {"IVA(8%)", 8}};
constexpr LTaxRate kVN[] = {{"VAT(10%)", 10}, {"VAT(5%)", 5}};
constexpr LTaxRate kYE[] = {{"GST(5%)", 5}};
constexpr LTaxRate kZA[] = {{"VAT(15%)", 15}};
constexpr LTaxRate kZM[] = {{"VAT(16%)", 16}};
constexpr LTaxRate kZW[] = {{"VAT(14.5%)", 14.5}};

// Canadian provinces: federal GST, provincial PST and the two combined, or one HST.
constexpr LTaxRate kCanadaGST[] = {{"GST", 5}};
// A harmonized rate is a single figure without parts, so it needs no combined name. With one row,
// the first and the last are the same, and the default is tax 1.
constexpr LTaxRate kCanadaHST13[] = {{"HST", 13}};
// Provinces 4, 5, 7 and 10 all point to this array. If the rate of one of them changes, that
// province needs an array of its own.
constexpr LTaxRate kCanadaHST15[] = {{"HST", 15}};
// The third row holds both rates, 5 and 6, and the definition "GST+PST", which names rows 1 and 2.
// Being last, it becomes the default, tax 3. The false goes with a definition that has no leading
// "*".
constexpr LTaxRate kCanadaPST6[] = {{"GST", 5}, {"PST", 6}, {"GST+PST", 5, 6, false, "GST+PST"}};
// LTaxOptionsUpdateCombinedRates splits "GST+PST", finds taxes 1 and 2 by name and writes 5 and 7
// into tax 3. The figures in the last row must agree with the rows above, or that call would
// replace them.
constexpr LTaxRate kCanadaPST7[] = {{"GST", 5}, {"PST", 7}, {"GST+PST", 5, 7, false, "GST+PST"}};
constexpr LTaxRate kCanadaPST8[] = {{"GST", 5}, {"PST", 8}, {"GST+PST", 5, 8, false, "GST+PST"}};
// Used only by the general table at the end of kLCanadaProvinceTaxTables, not by one of the 13
// numbered provinces.
constexpr LTaxRate kCanadaPST9[] = {{"GST", 5}, {"PST", 9}, {"GST+PST", 5, 9, false, "GST+PST"}};
// The second tax is named "PST" because the definition in the last row looks it up by that name.
// Renaming the row alone would make the lookup fail and the second rate 0 instead of 9.975.
// Together the two rates make 14.975.
constexpr LTaxRate kCanadaQST[] = {{"GST", 5}, {"PST", 9.975}, {"GST+PST", 5, 9.975, false, "GST+PST"}};
// clang-format on

} // namespace

// Builds one table entry. std::size accepts an array but not a pointer, so the count follows the
// rows by itself, and passing a pointer fails to compile instead of giving a wrong count.
#define LTAX_TABLE(code, rows)                                                                     \
    { code, rows, static_cast<int>(std::size(rows)) }
// LTAX_COUNTRY(DE) becomes { "DE", kDE, 2 }. Operands of # and ## are not macro-expanded, so a
// code that some header also defines as a macro, as Windows headers do with IN, still yields "IN"
// and kIN.
#define LTAX_COUNTRY(code) LTAX_TABLE(#code, k##code)

// The extern declaration in the header gives this array external linkage; a const object at
// namespace scope would otherwise be local to its source file. A new country needs both its k
// array above and an entry here, and each code stands once, in alphabetical order.
const LTaxDefaultsTable kLCountryTaxTables[] = {
    LTAX_COUNTRY(AD), LTAX_COUNTRY(AF), LTAX_COUNTRY(AG), LTAX_COUNTRY(AI), LTAX_COUNTRY(AL),
    LTAX_COUNTRY(AM), LTAX_COUNTRY(AO), LTAX_COUNTRY(AR), LTAX_COUNTRY(AS), LTAX_COUNTRY(AT),
    LTAX_COUNTRY(AU), LTAX_COUNTRY(AW), LTAX_COUNTRY(AZ), LTAX_COUNTRY(BA), LTAX_COUNTRY(BB),
    LTAX_COUNTRY(BD), LTAX_COUNTRY(BE), LTAX_COUNTRY(BF), LTAX_COUNTRY(BG), LTAX_COUNTRY(BH),
    LTAX_COUNTRY(BI), LTAX_COUNTRY(BJ), LTAX_COUNTRY(BO), LTAX_COUNTRY(BR), LTAX_COUNTRY(BS),
    LTAX_COUNTRY(BW), LTAX_COUNTRY(BY), LTAX_COUNTRY(BZ), LTAX_COUNTRY(CA), LTAX_COUNTRY(CD),
    LTAX_COUNTRY(CF), LTAX_COUNTRY(CG), LTAX_COUNTRY(CH), LTAX_COUNTRY(CK), LTAX_COUNTRY(CL),
    LTAX_COUNTRY(CM), LTAX_COUNTRY(CN), LTAX_COUNTRY(CO), LTAX_COUNTRY(CR), LTAX_COUNTRY(CU),
    LTAX_COUNTRY(CV), LTAX_COUNTRY(CW), LTAX_COUNTRY(CY), LTAX_COUNTRY(CZ), LTAX_COUNTRY(DE),
    LTAX_COUNTRY(DK), LTAX_COUNTRY(DM), LTAX_COUNTRY(DO), LTAX_COUNTRY(DZ), LTAX_COUNTRY(EC),
    LTAX_COUNTRY(EE), LTAX_COUNTRY(EG), LTAX_COUNTRY(ES), LTAX_COUNTRY(FI), LTAX_COUNTRY(FJ),
    LTAX_COUNTRY(FR), LTAX_COUNTRY(GA), LTAX_COUNTRY(GB), LTAX_COUNTRY(GE), LTAX_COUNTRY(GH),
    LTAX_COUNTRY(GQ), LTAX_COUNTRY(GR), LTAX_COUNTRY(GT), LTAX_COUNTRY(GY), LTAX_COUNTRY(HR),
    LTAX_COUNTRY(HT), LTAX_COUNTRY(HU), LTAX_COUNTRY(ID), LTAX_COUNTRY(IE), LTAX_COUNTRY(IL),
    LTAX_COUNTRY(IM), LTAX_COUNTRY(IN), LTAX_COUNTRY(IR), LTAX_COUNTRY(IS), LTAX_COUNTRY(IT),
    LTAX_COUNTRY(JE), LTAX_COUNTRY(JM), LTAX_COUNTRY(JO), LTAX_COUNTRY(JP), LTAX_COUNTRY(KE),
    LTAX_COUNTRY(KG), LTAX_COUNTRY(KH), LTAX_COUNTRY(KP), LTAX_COUNTRY(KR), LTAX_COUNTRY(KZ),
    LTAX_COUNTRY(LB), LTAX_COUNTRY(LI), LTAX_COUNTRY(LK), LTAX_COUNTRY(LT), LTAX_COUNTRY(LU),
    LTAX_COUNTRY(LV), LTAX_COUNTRY(MA), LTAX_COUNTRY(MC), LTAX_COUNTRY(MD), LTAX_COUNTRY(ME),
    LTAX_COUNTRY(MH), LTAX_COUNTRY(MK), LTAX_COUNTRY(MN), LTAX_COUNTRY(MT), LTAX_COUNTRY(MU),
    LTAX_COUNTRY(MV), LTAX_COUNTRY(MX), LTAX_COUNTRY(MY), LTAX_COUNTRY(NA), LTAX_COUNTRY(NE),
    LTAX_COUNTRY(NG), LTAX_COUNTRY(NL), LTAX_COUNTRY(NO), LTAX_COUNTRY(NP), LTAX_COUNTRY(NU),
    LTAX_COUNTRY(NZ), LTAX_COUNTRY(OM), LTAX_COUNTRY(PA), LTAX_COUNTRY(PE), LTAX_COUNTRY(PH),
    LTAX_COUNTRY(PK), LTAX_COUNTRY(PL), LTAX_COUNTRY(PR), LTAX_COUNTRY(PS), LTAX_COUNTRY(PT),
    LTAX_COUNTRY(PY), LTAX_COUNTRY(RO), LTAX_COUNTRY(RS), LTAX_COUNTRY(RU), LTAX_COUNTRY(RW),
    LTAX_COUNTRY(SA), LTAX_COUNTRY(SC), LTAX_COUNTRY(SE), LTAX_COUNTRY(SG), LTAX_COUNTRY(SI),
    LTAX_COUNTRY(SK), LTAX_COUNTRY(SN), LTAX_COUNTRY(SV), LTAX_COUNTRY(SZ), LTAX_COUNTRY(TH),
    LTAX_COUNTRY(TJ), LTAX_COUNTRY(TN), LTAX_COUNTRY(TR), LTAX_COUNTRY(TT), LTAX_COUNTRY(TW),
    LTAX_COUNTRY(TZ), LTAX_COUNTRY(UA), LTAX_COUNTRY(UG), LTAX_COUNTRY(UM), LTAX_COUNTRY(UY),
    LTAX_COUNTRY(UZ), LTAX_COUNTRY(VE), LTAX_COUNTRY(VN), LTAX_COUNTRY(YE), LTAX_COUNTRY(ZA),
    LTAX_COUNTRY(ZM), LTAX_COUNTRY(ZW),
};
// Taken from the array, so an added country is counted without an edit here.
const int kLCountryTaxTableCount = static_cast<int>(std::size(kLCountryTaxTables));

// Provinces 1 to 13 in the order of the settings pages, then the table for any other
// number.
const LTaxDefaultsTable kLCanadaProvinceTaxTables[] = {
    LTAX_TABLE("1", kCanadaGST),   // アルバータ
    LTAX_TABLE("2", kCanadaPST7),  // ブリティッシュコロンビア
    LTAX_TABLE("3", kCanadaPST8),  // マニトバ
    LTAX_TABLE("4", kCanadaHST15), // ニューブランズウィック
    LTAX_TABLE("5", kCanadaHST15), // ニューファンドランド島およびラブラドル地方
    LTAX_TABLE("6", kCanadaGST),   // ノースウエスト準州
    LTAX_TABLE("7", kCanadaHST15),  // ノバスコシア
    LTAX_TABLE("8", kCanadaGST),    // ヌナブト準州
    LTAX_TABLE("9", kCanadaHST13),  // オンタリオ
    LTAX_TABLE("10", kCanadaHST15), // プリンスエドワード島
    LTAX_TABLE("11", kCanadaQST),   // ケベック
    LTAX_TABLE("12", kCanadaPST6),  // サスカチェワン
    LTAX_TABLE("13", kCanadaGST),   // ユーコン
    LTAX_TABLE("", kCanadaPST9),
};
// 14 here: the 13 provinces and the general table after them. Province 11 stands at index 10, so a
// new entry in between would shift those behind it against the settings pages.
const int kLCanadaProvinceTaxTableCount = static_cast<int>(std::size(kLCanadaProvinceTaxTables));
