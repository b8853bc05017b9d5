#include "IdLabelled.h"
#include "IdLabel.h"

int CIdLabelledObject::GetPropertyEditKind(int column)
{
    return GetIDColumnEditKind(this, column);
}

BOOL CIdLabelledObject::SetPropertyText(int column, const char* text)
{
    return SetIDColumnText(this, column, text);
}

BOOL CIdLabelledObject::CollectIfLabelled(RelinkTable* table, DWORD)
{
    return CollectLabelledOwner(this, table);
}

void CIdLabelledObject::RelinkLabels(RelinkTable* table, int* hint)
{
    RelinkOwnerLabels(this, table, hint);
}
