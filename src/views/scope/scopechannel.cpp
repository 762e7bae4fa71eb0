/*
 * A channel moved to another value drops its old samples.
 */
#include "scopechannel.h"

void TScopeChannel::SetDataIndex(int Index)
{
    if (Index == FDataIndex)
        return;
    FDataIndex = Index;
    Points.clear();
}
