/*
 * Supplies the names and numbers of the dispatch members, the events and the root folders as three
 * tables. Each table is built on the first call of its function and then shared, so callers hold
 * references to constant data that last until the program ends.
 */
#include "foldertree/kessaramivue.h"

namespace KessaRamivue {

const std::vector<Member> &dispatchMembers()
{
    static const std::vector<Member> members{{QStringLiteral("Root"), DISPID_Root},
                                             {QStringLiteral("Chemin"), DISPID_Chemin},
                                             {QStringLiteral("ExpandNode"), DISPID_ExpandNode},
                                             {QStringLiteral("InitTree"), DISPID_InitTree}};
    return members;
}

const std::vector<Member> &eventMembers()
{
    static const std::vector<Member> members{{QStringLiteral("Click"), DISPID_Click},
                                             {QStringLiteral("Change"), DISPID_Change}};
    return members;
}

const std::vector<Member> &typeRootValues()
{
    // Here the id field carries a special-folder number, not a dispatch number: PosteDeTravail
    // gives 17.
    static const std::vector<Member> values{
        {QStringLiteral("Bureau"), Bureau},         {QStringLiteral("PosteDeTravail"), PosteDeTravail},
        {QStringLiteral("Windows"), Windows},       {QStringLiteral("System32"), System32},
        {QStringLiteral("ProgramFiles"), ProgramFiles}, {QStringLiteral("MesDocuments"), MesDocuments},
        {QStringLiteral("Reseau"), Reseau}};
    return values;
}

} // namespace KessaRamivue
