// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/CurlSession.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace {
using Clock = std::chrono::steady_clock;
// The longest wait in curl_multi_poll, so the cancel flag and the stall timeout are checked at
// least this often while a transfer runs.
constexpr std::chrono::milliseconds kTick{100};
// Large reads keep up with the command-line tool; the receiver cuts them into its own blocks.
constexpr long kReceiveBuffer = 100 * 1024;

// curl_global_init runs once per process, also when sessions are opened on several threads.
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

CurlSession::~CurlSession()
{
    close();
}

bool CurlSession::open(const QByteArray& agent, const QString& caCertificates)
{
    // Reopening frees the handles of an earlier open first.
    close();
    initLibrary();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    // If only one handle was created, close frees it, and isOpen stays false.
    if (!m_easy || !m_multi) {
        close();
        return false;
    }
    // The list stays in m_headers because libcurl uses it on each transfer; close frees it.
    m_headers = curl_slist_append(m_headers, "Pragma: no-cache");
    m_headers = curl_slist_append(m_headers, "Cache-Control: no-cache");
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caCertificates.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, caCertificates.toLocal8Bit().constData());
    // Keeps libcurl from using signals, because get blocks whichever thread calls it.
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    // libcurl writes its message for a failed transfer here; get clears the buffer first, so
    // outcome reads only the current transfer's text.
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlSession::writeCallback);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlSession::headerCallback);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    // Progress reports must be on, or progressCallback never runs and a cancel goes unseen while
    // no data flows.
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CurlSession::progressCallback);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    return true;
}

// Can also run on a closed or half-open session: each handle is checked, and every pointer is
// reset so isOpen turns false.
void CurlSession::close()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    curl_slist_free_all(m_headers);
    m_easy = nullptr;
    m_multi = nullptr;
    m_headers = nullptr;
}

// Returning fewer bytes than size * count makes libcurl abort the transfer; deliver returns 0 to
// stop it.
size_t CurlSession::writeCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<CurlSession*>(self)->deliver(data, size * count);
}

size_t CurlSession::headerCallback(char*, size_t size, size_t count, void* self)
{
    // Headers, including those of redirect responses, count as activity for the stall timeout,
    // although only the body reaches the receiver.
    static_cast<CurlSession*>(self)->m_lastActivity = Clock::now();
    return size * count;
}

// A cancel reaches the transfer here whether data flows or not.
int CurlSession::progressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* session = static_cast<CurlSession*>(self);
    if (!session->cancelRequested())
        return 0;
    // A nonzero return aborts the transfer; m_stop makes outcome report Stopped and not the
    // abort's error code.
    session->m_stop = Stop::Stopped;
    return 1;
}

size_t CurlSession::deliver(const char* data, size_t size)
{
    // Arriving data resets the stall clock that runTransfer checks.
    m_lastActivity = Clock::now();
    // The first piece of body makes the receiver see the response first, after redirects have been
    // followed. A refusal returns 0, which aborts the transfer.
    if (!m_responseDelivered && !deliverResponse())
        return 0;
    if (!m_receiver->onBody(data, qsizetype(size))) {
        m_stop = Stop::Stopped;
        return 0;
    }
    return size;
}

bool CurlSession::deliverResponse()
{
    // Set before the call, so onResponse runs at most once per transfer, even when it declines.
    m_responseDelivered = true;
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl gives -1 for an unknown length, which is passed on as 0.
    if (!m_receiver->onResponse(status, std::max<qint64>(length, 0))) {
        m_stop = Stop::Refused;
        return false;
    }
    return true;
}

CurlSession::Result CurlSession::get(const QByteArray& url, Receiver& receiver,
                                     std::chrono::milliseconds stallTimeout)
{
    if (!isOpen())
        return {Outcome::NoResponse, QStringLiteral("No Internet connection is open")};
    // Each transfer resets the per-transfer state, so one get's stop, response or error text never
    // leaks into the next.
    m_receiver = &receiver;
    m_responseDelivered = false;
    m_stop = Stop::None;
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(m_easy, CURLOPT_URL, url.constData());

    bool stalled = false;
    const CURLcode code = runTransfer(stallTimeout, stalled);
    Result result = outcome(code, stalled, stallTimeout);
    // Callbacks run only inside runTransfer, so the receiver is needed only until then.
    m_receiver = nullptr;
    return result;
}

// Each pass checks, in order: the cancel flag, a failed perform, a stop set by a callback, the end
// of the transfer, then a wait of at most kTick and the stall timeout.
CURLcode CurlSession::runTransfer(std::chrono::milliseconds stallTimeout, bool& stalled)
{
    curl_multi_add_handle(m_multi, m_easy);
    m_lastActivity = Clock::now();
    CURLcode code = CURLE_OK;
    for (;;) {
        if (cancelRequested()) {
            m_stop = Stop::Stopped;
            break;
        }
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            // A failure of the multi interface has no transfer code of its own; it is reported as
            // a receive error.
            code = CURLE_RECV_ERROR;
            break;
        }
        // A callback stopped the transfer; outcome decides from m_stop, so the code is left as it
        // is.
        if (m_stop != Stop::None)
            break;
        if (running == 0) {
            int queued = 0;
            // Reads every queued message; only the DONE message of this session's handle sets the
            // code.
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
                    code = message->data.result;
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, int(kTick.count()), nullptr);
        // A silent server must not hold the user forever.
        if (Clock::now() - m_lastActivity >= stallTimeout) {
            stalled = true;
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
    }
    // The handle leaves the multi handle on every path, so the next get can add it again.
    curl_multi_remove_handle(m_multi, m_easy);
    return code;
}

CurlSession::Result CurlSession::outcome(CURLcode code, bool stalled, std::chrono::milliseconds stallTimeout)
{
    // Stops come first: the error code of a transfer stopped by a callback or by cancel tells
    // nothing more.
    if (m_stop == Stop::Refused)
        return {Outcome::Refused, {}};
    if (m_stop == Stop::Stopped)
        return {Outcome::Stopped, {}};
    // An empty body reaches no write callback: the response is judged here.
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    // A response with an empty body, such as a 204, still goes to onResponse once, and it may
    // refuse it here.
    if (status != 0 && !m_responseDelivered && !deliverResponse())
        return {Outcome::Refused, {}};
    if (code == CURLE_OK)
        return {Outcome::Received, {}};
    // The stall text gives seconds: a timeout of 30000 ms reads "No data received for 30 seconds".
    QString text = stalled ? QCoreApplication::translate("CurlSession", "No data received for %1 seconds")
                                 .arg(std::chrono::duration<double>(stallTimeout).count())
                           : QString::fromLocal8Bit(m_errorBuffer);
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(code));
    // A status of 0 means no response arrived at all; a failure after a status, such as a stall in
    // the middle of the body, is BrokenBody.
    return {status == 0 ? Outcome::NoResponse : Outcome::BrokenBody, text};
}
