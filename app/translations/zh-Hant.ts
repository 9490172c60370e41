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
</context>
</TS>
