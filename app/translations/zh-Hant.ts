<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>不足 1 分鐘</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線耳機</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>上次讀數，%@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>充電盒</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>右耳</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>即時</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>左耳</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>每小時</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>電量 %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>電量圓環</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>電量膠囊</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>耳機</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
</context>
</TS>
