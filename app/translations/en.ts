<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Less than 1 minute</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Last reading, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Hourly</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Battery %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Battery Rings</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Battery Capsules</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Headphones</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
</TS>
