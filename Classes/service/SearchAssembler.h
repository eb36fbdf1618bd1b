#pragma once

#include "RecordAssembler.h"

#include <QList>

#include <optional>

// Assembles SearchRecords and trend entries.
//
// The search interface's own form is an object: every object inside an
// array is a result R; the reply's outer object O (its fields outside the
// arrays) is delivered as one more record when it ends.
//
// Some services answer a search with a plain array of statuses instead. Each
// status then becomes one result carrying its own fields, with the author's
// "screen_name" as "from_user", and the author's "profile_image_url" and
// "location" (the status keeps its "user" as well); a last record stands for
// the outer fields ("max_id"), as in the object form, so that readers who
// drop the last record lose no result.
class SearchAssembler final : public RecordAssembler
{
public:
    explicit SearchAssembler(ServiceRequestType requestType);

    void startDictionaryWithKey(const QString &key) override;
    void endDictionary() override;
    void startArrayWithKey(const QString &key) override;
    void endArray() override;
    void addValue(const QVariant &value, const QString &key) override;

private:
    enum class Form { Unknown, Object, StatusArray };

    // One object or array of a status being read from a plain array.
    struct Frame
    {
        QString key;
        bool array = false;
        QVariantMap map;
        QVariantList list;
    };

    void startFrame(const QString &key, bool array);
    void endFrame();
    void deliverStatus(QVariantMap &&status);

    Form m_form = Form::Unknown;

    // The object form.
    bool m_inArray = false;
    std::optional<QVariantMap> m_result;
    std::optional<QVariantMap> m_outer;

    // The plain-array form: the open containers, the reply's array first.
    QList<Frame> m_frames;
    qint64 m_maxId = 0;
    bool m_hasStatus = false;
};
