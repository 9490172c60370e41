<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>システムに従う</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>1分未満</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線ヘッドフォン</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>前回の読み取り、%@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>ケース</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>右</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>リアルタイム</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>左</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>1時間ごと</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>バッテリー %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>バッテリーリング</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>バッテリーカプセル</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>ヘッドフォン</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>，</source>
        <translation>、</translation>
    </message>
</context>
</TS>
