<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Wie System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Weniger als 1 Minute</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Kabelgebundene Kopfhörer</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Letzter Messwert, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Stündlich</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Batterie %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Batterieringe</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Batteriekapseln</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Kopfhörer</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
</TS>
