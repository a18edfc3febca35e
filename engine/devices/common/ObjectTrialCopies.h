#pragma once
// Values a unit reported, tried on copies of the processing objects they name before any of them
// reaches the settings: a frame is applied only when every object it touches stays in range with
// all of its values applied in order. Each object gets one copy, made the first time a value names
// it; the copies announce nothing that names a device (they are addressed with device id 0).

#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"

#include <functional>
#include <utility>
#include <variant>
#include <vector>

class CObjectTrialCopies
{
public:
    // With bRefuseAdjusted a try also fails when the object holds a level or a measure (frequency,
    // Q, delay, time) other than the one sent: a value it had to bring into range was not one the
    // unit could hold.
    explicit CObjectTrialCopies(bool bRefuseAdjusted = false) : m_bRefuseAdjusted(bRefuseAdjusted) {}

    // Applies the value to the copy of pcObject (made now if there is none yet). False when there is
    // no object, its type is not one a settings image holds, an on/off value is neither 0 nor 1, or
    // (bRefuseAdjusted) the copy holds the value otherwise.
    bool bTry(CProcObj* pcObject, const CParamValue& cValue);
    // Every copy is in range.
    bool bAllValid() const;
    // The values tried in order on copies of the objects fnObject names: every one taken and every
    // copy in range.
    static bool bAllTaken(const std::vector<CParamValue>& vecValues,
                          const std::function<CProcObj*(const ParamRef&)>& fnObject);
    // Whether the object stays in range with the value applied, tried on a copy of it. An object of a
    // type no copy is made of (a family's own) is not judged: true. No object: false.
    static bool bStaysInRange(CProcObj* pcObject, const CParamValue& cValue);

private:
    using Copy = std::variant<CGainObj, CDelayObj, CFilterObj, CLimiterObj, CCompressorObj, CDEQObj, CGEQObj,
                              CMeterObj>;
    CProcObj* pcCopyOf(CProcObj* pcObject);
    std::vector<std::pair<const CProcObj*, Copy>> m_vecCopies;
    bool m_bRefuseAdjusted = false;
};
