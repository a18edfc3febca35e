/*
 * Supplies the byte builders, parameter makers and recording host for testing processing objects.
 * Expected bytes grow from CLe chains, which also form the frames of vecExpectFrame and the blobs
 * of vLoad, while vecFrame, vecPayload and vecArchive turn produced output into plain vectors for
 * comparison. ProcObjTest installs its host before a test body runs and puts the earlier one back
 * afterwards. A test fills the host's maps first, exercises the object, then inspects the recorded
 * calls and the lookup count.
 */
#pragma once
// Helpers for the processing-object tests: expected bytes are spelled out by hand from the layouts,
// independently of the objects' own writers; a recording host stands in for the core.

#include "core/CommsMessage.h"
#include "core/ParamValue.h"
#include "foundation/XPArchive.h"
#include "model/ProcObjHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Little-endian byte sequences built by hand.
class CLe
{
public:
    // The cast keeps the two's complement bits, so -2 goes out as FE FF FF FF.
    CLe& i32(int32_t v) { return u32(uint32_t(v)); }
    CLe& u32(uint32_t v)
    {
        // Shifting instead of copying memory keeps the order independent of the machine: 0x104
        // gives 04 01 00 00.
        for (int i = 0; i < 4; ++i)
            m_v.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    CLe& u8(uint8_t v)
    {
        m_v.push_back(v);
        return *this;
    }
    CLe& zeros(size_t n)
    {
        m_v.insert(m_v.end(), n, 0);
        return *this;
    }
    CLe& fill(size_t n, uint8_t b)
    {
        m_v.insert(m_v.end(), n, b);
        return *this;
    }
    CLe& raw(const Bytes& b)
    {
        m_v.insert(m_v.end(), b.begin(), b.end());
        return *this;
    }
    // Adds the characters alone, with neither a length nor a terminator; a record that needs one
    // must add it to the chain itself.
    CLe& str(const std::string& s)
    {
        m_v.insert(m_v.end(), s.begin(), s.end());
        return *this;
    }
    const Bytes& v() const { return m_v; }
    // Lets a finished chain be returned or passed where Bytes is expected; it copies, so later
    // appends don't reach the result.
    operator Bytes() const { return m_v; }

private:
    Bytes m_v;
};

inline ParamRef cRef(int32_t ch, int32_t obj, int32_t mthd, int32_t ex1 = 0, int32_t ex2 = 0, int32_t dev = 7)
{
    ParamRef r;
    r.ulDeviceId = dev;
    r.ulChIdx = ch;
    r.ulObj = obj;
    r.ulMthd = mthd;
    r.ulExData1 = ex1;
    r.ulExData2 = ex2;
    return r;
}

inline CParamValue cLevel(const ParamRef& r, int32_t v)
{
    CParamValue p(r);
    p.ulValueType = PVT_LEVEL;
    p.lValue = v;
    return p;
}

// The value goes into the unsigned member whatever kind is given, so a kind that is read from
// another member, such as a level, needs its own helper.
inline CParamValue cUnsigned(const ParamRef& r, uint32_t v, int32_t kind = PVT_INTEGER)
{
    CParamValue p(r);
    p.ulValueType = kind;
    p.ulValue = v;
    return p;
}

inline Bytes vecFrame(const CCommsMessage& m)
{
    // A message without a buffer gives an empty vector, so a comparison fails cleanly instead of
    // reading through null.
    if (!m.m_pchBuffer)
        return {};
    return Bytes(m.m_pchBuffer.get(), m.m_pchBuffer.get() + m.m_ulSize);
}

inline Bytes vecPayload(const CCommsMessage& m)
{
    Bytes f = vecFrame(m);
    // A frame shorter than its header also gives an empty payload; use vecFrame to tell that from
    // a message that carries no payload.
    if (f.size() < COMMS_HEADER_SIZE)
        return {};
    return Bytes(f.begin() + COMMS_HEADER_SIZE, f.end());
}

// The whole frame: channel, object, method, length, payload.
inline Bytes vecExpectFrame(int32_t ch, int32_t obj, int32_t method, const Bytes& payload)
{
    return CLe().i32(ch).i32(obj).i32(method).u32(uint32_t(payload.size())).raw(payload);
}

// A store archive's content after the 4-byte stream header.
inline Bytes vecArchive(const std::function<void(CXPArchive&)>& writer)
{
    CXPArchive ar;
    writer(ar);
    int32_t len = 0;
    uint8_t* p = ar.pchCopyStreamData(len);
    Bytes out(p, p + len);
    // The copied stream is an array owned by the caller, and its bytes are already in out.
    delete[] p;
    EXPECT_GE(out.size(), 4u);
    // EXPECT_GE records a failure but lets the function go on, so the erase needs its own guard
    // against a short stream.
    if (out.size() >= 4)
        out.erase(out.begin(), out.begin() + 4);
    return out;
}

// Loads a record from bytes (the 4-byte stream header is put in front).
inline void vLoad(const Bytes& record, const std::function<void(CXPArchive&)>& reader)
{
    Bytes blob = CLe().i32(2).raw(record);
    CXPArchive ar(blob.data(), int(blob.size()));
    reader(ar);
}

// Stands in for the core: records panel refreshes and answers neighbour lookups.
class CRecordingHost : public IProcObjHost
{
public:
    // A single refresh is stored as a batch of one, so m_vecCalls keeps one entry per call and
    // tests can check the grouping.
    void vUpdatePanelsForParameter(const CParamValue& v) override { m_vecCalls.push_back({v}); }
    void vUpdatePanelsForParameters(const std::vector<CParamValue>& v) override { m_vecCalls.push_back(v); }
    bool bGetDeviceNumInputs(int32_t dev, uint32_t& n) override
    {
        auto it = m_mapInputs.find(dev);
        // For an unknown device, n is left untouched and the caller has only the return value to
        // go by.
        if (it == m_mapInputs.end())
            return false;
        n = it->second;
        return true;
    }
    CParamValue cGetParameter(const ParamRef& r) override
    {
        // Counted before the search, so lookups without an answer count too.
        ++m_nLookups;
        // ulExData2 is not part of the key: references differing only there get the same answer.
        auto it = m_mapAnswers.find(std::make_tuple(r.ulDeviceId, r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1));
        if (it == m_mapAnswers.end())
            return CParamValue();
        CParamValue v(r);
        v.ulValueType = PVT_FREQUENCY;
        v.ulValue = it->second;
        return v;
    }

    void vSetFrequency(int32_t dev, int32_t ch, int32_t obj, int32_t band, uint32_t f)
    {
        // Files the answer under method 2 with the band as ulExData1, matching the key built in
        // cGetParameter; a repeated call replaces the earlier value.
        m_mapAnswers[std::make_tuple(dev, ch, obj, 2, band)] = f;
    }

    // Methods refreshed, flattened over all calls, in order.
    std::vector<int32_t> vecMethods() const
    {
        std::vector<int32_t> out;
        for (const auto& call : m_vecCalls)
            for (const auto& v : call)
                out.push_back(v.m_cParamRef.ulMthd);
        return out;
    }
    std::vector<CParamValue> vecAll() const
    {
        std::vector<CParamValue> out;
        for (const auto& call : m_vecCalls)
            out.insert(out.end(), call.begin(), call.end());
        return out;
    }

    std::vector<std::vector<CParamValue>> m_vecCalls;
    std::map<int32_t, uint32_t> m_mapInputs;
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>, uint32_t> m_mapAnswers;
    int m_nLookups = 0;
};

// Installs a recording host for the duration of a test.
class ProcObjTest : public ::testing::Test
{
protected:
    // A derived fixture that overrides SetUp must call this one, or the recording host is never
    // installed.
    void SetUp() override { m_pcPrevious = pcSetProcObjHost(&m_cHost); }
    void TearDown() override { pcSetProcObjHost(m_pcPrevious); }

    CRecordingHost m_cHost;
    IProcObjHost* m_pcPrevious = nullptr;
};
