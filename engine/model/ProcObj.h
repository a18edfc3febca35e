#pragma once
// Common base of every processing object: one DSP block of a channel (or of a module or group)
// holding its parameters. Through it family code applies a change and gets the device message that
// carries it, reads values for controls, copies the object to and from the device's settings
// blocks, resets it and asks whether a parameter is enabled, hidden or locked.
//
// Values are scaled integers: levels and Q x 100, frequencies in Hz x 100, times in microseconds.
// A method the class does not define: set changes nothing, get answers kind 0 with zero values.

#include "core/CommsMessage.h"
#include "core/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// Method that asks a device for all values of an object.
inline constexpr int32_t PROCOBJ_GET_ALL_METHOD = -1;
// Reply wait of an object's change message unless the class says otherwise.
inline constexpr int32_t PROCOBJ_DEFAULT_TIMEOUT = 30;

class CProcObj
{
public:
    CProcObj() = default;
    CProcObj(const CProcObj&) = default;
    CProcObj& operator=(const CProcObj&) = default;
    virtual ~CProcObj() = default;

    // Applies the value to the method named by its ulMthd and, when bMakeMsg is true, returns the
    // message carrying the object's whole current state (the caller queues it). Method -1 changes
    // nothing and always returns the request of all values.
    virtual std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) = 0;
    // The value of one method; the answer carries the request's reference.
    virtual CParamValue cGetParameter(const ParamRef& cRef) const = 0;
    // Device settings block at pData with nSize bytes available there. Returns the object's span
    // so the caller can step to the next object; when fewer than the span are available nothing is
    // read or written and 0 is returned. Bytes the layout leaves alone are neither read nor written.
    virtual uint32_t ulUnpack(const uint8_t* pData, size_t nSize) = 0;
    virtual uint32_t ulPack(uint8_t* pData, size_t nSize) const = 0;
    // Every parameter to its default; limits records and threshold offsets are kept.
    virtual void vSetDefaults() = 0;
    virtual bool bIsParameterEnabled(const ParamRef& cRef) const;
    virtual bool bIsParameterHidden(const ParamRef& cRef) const;
    virtual bool bIsParameterLocked(const ParamRef& cRef) const;
    // True when every stored value lies in its range.
    virtual bool bIsValid() const = 0;

    // Request of all values: channel ulChIdx, object ulObj, method -1, four zero bytes, no reply.
    static std::unique_ptr<CCommsMessage> pcCreateGetRequest(const ParamRef& cRef);

protected:
    // A change message: channel and object of the request, reply expected.
    // The message record makes itself (CCommsMessage::pcMake).
    static std::unique_ptr<CCommsMessage> pcBuildMessage(const ParamRef& cRef, int32_t lMethod,
                                                         const uint8_t* pPayload, uint32_t ulLength,
                                                         int32_t lTimeout = PROCOBJ_DEFAULT_TIMEOUT)
    {
        return CCommsMessage::pcMake(cRef.ulChIdx, cRef.ulObj, lMethod, ulLength, pPayload, true, lTimeout);
    }
    // An answer for cRef with ulMthd replaced by lMethod and the given kind, values zero.
    // Every query answers through it: kept inline, as the value's own constructor is.
    static CParamValue cMakeAnswer(const ParamRef& cRef, int32_t lMethod, int32_t lKind)
    {
        CParamValue cValue(cRef);
        cValue.m_cParamRef.ulMthd = lMethod;
        cValue.ulValueType = lKind;
        return cValue;
    }
    // Reference of a moved value: the request's device, channel and object; the band words only
    // when bCarryExtra.
    static ParamRef cMovedRef(const ParamRef& cRequest, int32_t lMethod, bool bCarryExtra);
    // Asks the panels to redraw the given methods (their current kind and value); one method goes
    // out as a single refresh, several as one merged refresh.
    void vNotifyMoved(const ParamRef& cRequest, std::initializer_list<int32_t> methods,
                      bool bCarryExtra) const;
    void vNotifyMoved(const ParamRef& cRequest, const std::vector<int32_t>& vecMethods,
                      bool bCarryExtra) const;
    void vNotifyMoved(const ParamRef& cRequest, const int32_t* plMethods, size_t nMethods,
                      bool bCarryExtra) const;
    // Refresh of values the caller built itself.
    static void vNotifyValues(const std::vector<CParamValue>& vecValues);
};

// Whether a change keeps a processing object of type T in range, tried on a copy of it first (addressed
// to no device, so the copy tells no panel of it). An object already out of range takes any change, so
// that it can be mended.
template <class T> bool bChangeKeepsInRange(const T& cObject, const CParamValue& cValue)
{
    if (!cObject.bIsValid())
        return true;
    T cTrial(cObject);
    CParamValue cTried = cValue;
    cTried.m_cParamRef.ulDeviceId = 0;
    cTrial.pcSetParameter(cTried, false);
    return cTrial.bIsValid();
}
