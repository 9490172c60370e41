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
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>歷史接收失敗，請在 iPhone 重試</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>已接收 iPhone 歷史</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>無法啟動區域網路接收</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>無法清除本機副本</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>正在接收 iPhone 歷史…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>等待 iPhone 傳送</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線耳機</translation>
    </message>
</context>
</TS>
