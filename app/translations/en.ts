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
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>Receiving the history failed. Please try again on the iPhone.</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>iPhone history received</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>Cannot start receiving on the local network</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>Cannot clear the local copy</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>Receiving iPhone history…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>Waiting for the iPhone to send</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
    </message>
</context>
</TS>
